// The XML reader: any bytes either parse or raise EXMLError.
#include "io/XMLStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  TXMLParser parser(std::string(reinterpret_cast<const char *>(data), size));
  std::size_t seen = 0;
  parser.OnElement = [&](TXMLParser &, const std::string &name, const TAttrList &attributes) {
    seen += name.size() + attributes.size();
    (void)GetAttrInt(attributes, "JD", 0);
    (void)GetAttrStr(attributes, "TYP", "");
  };
  parser.OnText = [&](TXMLParser &, const std::string &text) { seen += text.size(); };
  parser.OnEndElement = [&](TXMLParser &, const std::string &name) { seen += name.size(); };
  try {
    parser.Parse();
  } catch (const EXMLError &) {
  }
  return 0;
}
