#include "io/Konfig.h"

#include "io/XMLStream.h"
#include "util/FileIO.h"
#include "util/Numbers.h"
#include "util/Utils.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// One observing site is an element of its own, the name its text and the
// position in attributes with a decimal point:
// <misto SIRKA="49.2" DELKA="16.58333" VYSKA="300" AKTIVNI="A">Brno</misto>
constexpr const char *SiteElement = "MISTO";

double SiteNumber(const TAttrList &attributes, std::string_view name) {
  double value = std::nan("");
  if (!TryStrToFloat(ToLocalDecimal(GetAttrStr(attributes, name, "")), value))
    return std::nan("");
  return value;
}

std::string PointNumber(double value, int decimals) {
  return ToPointDecimal(FormatFloat(value, decimals));
}

// The planner's limits of one kind of instrument, a number or nothing each:
// <planovani DRUH="CCD" JASNOST="13.5" HLOUBKA="0.1"/>
constexpr const char *PlanElement = "PLANOVANI";
constexpr const char *PlanKinds[2] = {"VIZUALNI", "CCD"};

// A limit as the file gives it: nothing for a missing or unreadable value.
std::optional<double> PlanNumber(const TAttrList &attributes, std::string_view name) {
  const double value = SiteNumber(attributes, name);
  if (!std::isfinite(value))
    return std::nullopt;
  return value;
}

} // namespace

void TKonfig::Load() {
  for (THistory &history : Histories)
    history = THistory{};
  ProtocolType.clear();
  AavsoCode.clear();
  RecentFiles.clear();
  ExportLayout = 1;
  Sites.clear();
  DefaultSite = -1;
  ReadingSite = false;
  PlanLimits = {};

  if (FileExists(FilePath)) {
    Element.clear();
    Active = false;
    TXMLParser parser(ReadFileBytes(FilePath));
    parser.OnElement = [this](TXMLParser &, const std::string &name, const TAttrList &attributes) {
      ConfigElement(name, attributes);
    };
    parser.OnText = [this](TXMLParser &, const std::string &text) { ConfigText(text); };
    try {
      parser.Parse();
    } catch (...) {
      // What was read up to the error stays, as with the histories; a site
      // only in part is not kept.
      DropUnusableSites();
      throw;
    }
  }
  DropUnusableSites();

  if (ProjectDir.empty())
    ProjectDir = DefaultProjectDir;
  if (ImportDir.empty())
    ImportDir = DefaultDir;
  if (ExportDir.empty())
    ExportDir = DefaultDir;
}

void TKonfig::ConfigElement(const std::string &name, const std::vector<std::string> &attributes) {
  Element = name;
  Active = GetAttrBool(attributes, "AKTIVNI", false);
  ReadingSite = name == SiteElement;
  if (ReadingSite) {
    TSite site;
    site.Latitude = SiteNumber(attributes, "SIRKA");
    site.Longitude = SiteNumber(attributes, "DELKA");
    site.Altitude = SiteNumber(attributes, "VYSKA");
    if (std::isnan(site.Altitude) && GetAttrStr(attributes, "VYSKA", "").empty())
      site.Altitude = 0.0;
    Sites.push_back(site);
    if (Active)
      DefaultSite = static_cast<int>(Sites.size()) - 1;
  }
  if (name == PlanElement)
    ReadPlanLimits(attributes);
}

void TKonfig::ReadPlanLimits(const std::vector<std::string> &attributes) {
  const std::string kind = AsciiUpperCase(GetAttrStr(attributes, "DRUH", ""));
  for (size_t k = 0; k < PlanLimits.size(); ++k)
    if (kind == PlanKinds[k]) {
      PlanLimits[k].MaxMagnitude = PlanNumber(attributes, "JASNOST");
      PlanLimits[k].MinDepth = PlanNumber(attributes, "HLOUBKA");
    }
}

void TKonfig::WritePlanLimits(std::string &out) const {
  for (size_t k = 0; k < PlanLimits.size(); ++k) {
    const TPlanLimits &limits = PlanLimits[k];
    if (limits == TPlanLimits{})
      continue;
    WriteStartTag(out, PlanElement);
    WriteAttr(out, "DRUH", PlanKinds[k]);
    if (limits.MaxMagnitude)
      WriteAttr(out, "JASNOST", PointNumber(*limits.MaxMagnitude, 2));
    if (limits.MinDepth)
      WriteAttr(out, "HLOUBKA", PointNumber(*limits.MinDepth, 2));
    EndStartTag(out, true);
  }
}

void TKonfig::ConfigText(const std::string &text) {
  for (int i = 0; i < HistoryCount; ++i) {
    if (Element == HistoryElements[static_cast<size_t>(i)]) {
      THistory &history = Histories[static_cast<size_t>(i)];
      history.Items.push_back(text);
      // With several entries marked, the last one wins.
      if (Active)
        history.ActiveIndex = static_cast<int>(history.Items.size()) - 1;
      return;
    }
  }
  if (Element == SiteElement) {
    if (ReadingSite && !Sites.empty())
      Sites.back().Name = text;
    return;
  }
  if (Element == "TYP")
    ProtocolType = text;
  else if (Element == "P_CESTA")
    ProjectDir = text;
  else if (Element == "I_CESTA")
    ImportDir = text;
  else if (Element == "E_CESTA")
    ExportDir = text;
  else if (Element == "E_FORMAT")
    TryStrToInt(text, ExportLayout);
  else if (Element == "AAVSO_KOD")
    AavsoCode = text;
  else if (Element == "POSLEDNI" && !text.empty() && static_cast<int>(RecentFiles.size()) < RecentLimit)
    RecentFiles.push_back(text);
}

void TKonfig::RememberRecent(const std::string &path) {
  ForgetRecent(path);
  RecentFiles.insert(RecentFiles.begin(), path);
  if (static_cast<int>(RecentFiles.size()) > RecentLimit)
    RecentFiles.resize(RecentLimit);
}

void TKonfig::ForgetRecent(const std::string &path) {
  RecentFiles.erase(std::remove(RecentFiles.begin(), RecentFiles.end(), path), RecentFiles.end());
}

void TKonfig::Save() const {
  std::string out;
  WriteXmlHeader(out);
  WriteTag(out, "KONFIG", false);
  for (int h = 0; h < HistoryCount; ++h) {
    const THistory &history = Histories[static_cast<size_t>(h)];
    const char *element = HistoryElements[static_cast<size_t>(h)];
    const int count = std::min(static_cast<int>(history.Items.size()), HistoryLimit);
    for (int i = 0; i < count; ++i) {
      if (i == history.SelectedIndex) {
        WriteStartTag(out, element);
        WriteBoolAttr(out, "AKTIVNI", true);
        EndStartTag(out, false);
      } else {
        WriteTag(out, element, false);
      }
      WriteTextLine(out, history.Items[static_cast<size_t>(i)]);
      WriteEndTag(out, element);
    }
  }
  WriteTextElement(out, "TYP", ProtocolType);
  WriteTextElement(out, "P_CESTA", ProjectDir);
  WriteTextElement(out, "I_CESTA", ImportDir);
  WriteTextElement(out, "E_CESTA", ExportDir);
  WriteTextElement(out, "E_FORMAT", FormatInt(ExportLayout));
  // Written only once known, so that the file stays as it was for those
  // who never report to the AAVSO.
  if (!AavsoCode.empty())
    WriteTextElement(out, "AAVSO_KOD", AavsoCode);
  // Elements of their own, which older versions pass over.
  for (const std::string &path : RecentFiles)
    WriteTextElement(out, "POSLEDNI", path);
  WriteSites(out);
  WritePlanLimits(out);
  WriteEndTag(out, "KONFIG");
  // Built whole in memory and then put in place of the old file at once, so
  // that a failed write never leaves a truncated configuration behind.
  WriteFileAtomic(FilePath, out);
}

void TKonfig::UpdateHistory(std::vector<std::string> &items, bool itemSelected, const std::string &text) {
  if (text.empty())
    return;
  // Exact comparison: an entry that differs only in letter case is new.
  if (std::find(items.begin(), items.end(), text) != items.end())
    return;
  if (!itemSelected)
    while (static_cast<int>(items.size()) >= HistoryLimit)
      items.pop_back();
  items.insert(items.begin(), text);
}

void TKonfig::DropUnusableSites() {
  // A site without a name or with a position out of range is left out.
  for (size_t i = Sites.size(); i-- > 0;) {
    const TSite &site = Sites[i];
    if (!site.Name.empty() && std::abs(site.Latitude) <= 90.0 && std::abs(site.Longitude) <= 180.0 &&
        site.Altitude >= MinSiteAltitude && site.Altitude <= MaxSiteAltitude)
      continue;
    Sites.erase(Sites.begin() + static_cast<std::ptrdiff_t>(i));
    if (DefaultSite == static_cast<int>(i))
      DefaultSite = -1;
    else if (DefaultSite > static_cast<int>(i))
      --DefaultSite;
  }
}

void TKonfig::WriteSites(std::string &out) const {
  for (size_t i = 0; i < Sites.size(); ++i) {
    const TSite &site = Sites[i];
    WriteStartTag(out, SiteElement);
    WriteAttr(out, "SIRKA", PointNumber(site.Latitude, 6));
    WriteAttr(out, "DELKA", PointNumber(site.Longitude, 6));
    WriteAttr(out, "VYSKA", PointNumber(site.Altitude, 1));
    if (static_cast<int>(i) == DefaultSite)
      WriteBoolAttr(out, "AKTIVNI", true);
    EndStartTag(out, false);
    WriteTextLine(out, site.Name);
    WriteEndTag(out, SiteElement);
  }
}
