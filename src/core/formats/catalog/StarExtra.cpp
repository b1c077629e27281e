/*
 * Reads the tab-separated side file of a catalogue into TStarExtra records and derives the depths
 * of minima from them. ReadSideLine splits one line into fields and passes each magnitude field to
 * ReadSideMagnitude, which sorts the written form into a kind, a value, an uncertainty flag and an
 * optional system of its own. MaxMagnitude and Depth then use only the kinds and systems parsed
 * there. Numbers are read with a decimal point, whatever the local separator.
 */
#include "catalog/StarExtra.h"

#include "util/Numbers.h"
#include "util/Utils.h"

#include <cmath>
#include <vector>

namespace {

// A number with a decimal point (the side file's) whatever the separator in force.
bool ReadPointNumber(std::string_view text, double &value) {
  // A comma is refused outright, so only the point form is taken. On any failure, including a
  // non-finite result, value is left untouched.
  if (text.empty() || text.find(',') != std::string_view::npos)
    return false;
  double read = 0.0;
  if (!TryStrToFloat(ToLocalDecimal(text), read) || !std::isfinite(read))
    return false;
  value = read;
  return true;
}

// Always yields at least one field: an empty line gives one empty field, and "a\t\tb" gives "a",
// "", "b".
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(
        line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos)
      return fields;
    start = tab + 1;
  }
}

} // namespace

TSideMagnitude ReadSideMagnitude(std::string_view text) {
  TSideMagnitude m;
  m.Text = Trim(text);
  if (m.Text.empty())
    return m;
  // "(0.2:) R" traces as System "R", then value "(0.2:)". That does not end in a colon, so the
  // colon inside the parentheses is caught further down: Uncertain, Value 0.2, Amplitude.
  std::string_view value = m.Text;
  if (const size_t blank = value.find(' '); blank != std::string_view::npos) {
    m.System = Trim(value.substr(blank + 1));
    value = value.substr(0, blank);
  }
  // The colon of an uncertain value follows the number, or the parenthesis
  // of an amplitude.
  if (!value.empty() && value.back() == ':') {
    m.Uncertain = true;
    value.remove_suffix(1);
  }
  // Anything not matched below stays Unreadable. Value may still have been written, for instance
  // -0.3 for "(-0.3)", which fails the sign check.
  m.Kind = TSideMagnitude::TKind::Unreadable;
  if (!value.empty() && (value.front() == '<' || value.front() == '>')) {
    double limit = 0.0;
    // A limit keeps Value at 0. Only whether the number reads decides between Limit and
    // Unreadable.
    if (ReadPointNumber(value.substr(1), limit))
      m.Kind = TSideMagnitude::TKind::Limit;
    return m;
  }
  if (value.size() >= 2 && value.front() == '(' && value.back() == ')') {
    value = value.substr(1, value.size() - 2);
    if (!value.empty() && value.back() == ':') {
      m.Uncertain = true;
      value.remove_suffix(1);
    }
    if (ReadPointNumber(value, m.Value) && m.Value >= 0.0)
      m.Kind = TSideMagnitude::TKind::Amplitude;
    return m;
  }
  if (ReadPointNumber(value, m.Value))
    m.Kind = TSideMagnitude::TKind::Magnitude;
  return m;
}

std::optional<double> TStarExtra::MaxMagnitude() const {
  if (Max.Kind != TSideMagnitude::TKind::Magnitude)
    return std::nullopt;
  return Max.Value;
}

std::optional<double> TStarExtra::Depth(int minimum) const {
  if (minimum < 0 || minimum > 1)
    return std::nullopt;
  const TSideMagnitude &m = Min[minimum];
  // An amplitude is the depth itself and is returned whatever systems are named.
  if (m.Kind == TSideMagnitude::TKind::Amplitude)
    return m.Value;
  if (m.Kind != TSideMagnitude::TKind::Magnitude || Max.Kind != TSideMagnitude::TKind::Magnitude)
    return std::nullopt;
  // A minimum measured in another band than the maximum says nothing of
  // the depth ("14.3 ?" beside a photographic maximum).
  if (!m.System.empty() && m.System != System)
    return std::nullopt;
  if (!Max.System.empty() && Max.System != System)
    return std::nullopt;
  // Min 14.3 and Max 12.1 in the line's system give a depth of 2.2.
  return m.Value - Max.Value;
}

bool ReadSideLine(std::string_view line, std::string &name, TStarExtra &extra) {
  // Drops the CR of a CR LF file so that the last field compares and trims cleanly.
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  if (line.empty() || line.front() == '#')
    return false;
  const std::vector<std::string_view> fields = SplitTabs(line);
  // fields[0] always exists, because SplitTabs returns at least one field.
  name = Trim(fields[0]);
  if (name.empty())
    return false;
  const auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string_view(); };
  // Reset first so that nothing from a previously read line survives in fields this line lacks.
  extra = TStarExtra{};
  extra.Type = Trim(field(1));
  extra.Max = ReadSideMagnitude(field(2));
  extra.Min[0] = ReadSideMagnitude(field(3));
  extra.Min[1] = ReadSideMagnitude(field(4));
  extra.System = Trim(field(5));
  extra.DurationText = Trim(field(6));
  std::string_view d = extra.DurationText;
  // "12:" still yields 12, while DurationText keeps the colon as written.
  if (!d.empty() && d.back() == ':')
    d.remove_suffix(1);
  double duration = 0.0;
  // A whole eclipse longer than the period, or of no length, is no value.
  if (ReadPointNumber(d, duration) && duration > 0.0 && duration <= 100.0)
    extra.Duration = duration;
  extra.Spectrum = Trim(field(7));
  return true;
}
