// Throughput of the XML reader on a project-like file of many DATA elements.
#include "io/XMLStream.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Builds one PROTOKOL element with a STANOVISTE text element and then rows DATA elements of four
// attributes each. The JD value differs per row, and the note holds characters that XML must
// escape.
std::string MakeProject(int rows) {
  std::string out;
  WriteXmlHeader(out);
  WriteStartTag(out, "PROTOKOL");
  WriteAttr(out, "TYP", "CCD");
  WriteAttr(out, "VERZE", "1");
  EndStartTag(out, false);
  WriteTextElement(out, "STANOVISTE", "Brno – Kraví hora");
  for (int i = 0; i < rows; ++i) {
    WriteStartTag(out, "DATA");
    WriteAttr(out, "JD", "2453444." + std::to_string(41234 + i));
    WriteAttr(out, "DMAG", "0.512");
    WriteAttr(out, "FAZE", "0.966");
    WriteAttr(out, "POZNAMKA", "mraky & vítr <slabý>");
    EndStartTag(out, true);
  }
  WriteEndTag(out, "PROTOKOL");
  return out;
}

} // namespace

static void BM_XmlParse(benchmark::State &state) {
  const std::string source = MakeProject(static_cast<int>(state.range(0)));
  std::size_t elements = 0;
  for (auto _ : state) {
    TXMLParser parser(source);
    // elements totals the attributes over all iterations rather than per parse. DoNotOptimize then
    // uses it so the work stays in the loop.
    parser.OnElement = [&](TXMLParser &, const std::string &, const TAttrList &attributes) {
      elements += attributes.size();
    };
    parser.Parse();
  }
  benchmark::DoNotOptimize(elements);
  // Each iteration parses the whole source, so bytes processed are iterations times its size.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_XmlParse)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
