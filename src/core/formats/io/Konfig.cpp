#include "io/Konfig.h"

#include "io/XMLStream.h"
#include "util/Error.h"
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

// A site's position and altitude as the file gives them: the numbers this
// program writes, or anything the site editor accepts (degrees, minutes and
// seconds, hemispheres, "300 m"). Raises EConvertError with the editor's
// message for a value that is neither.
void ReadSitePosition(const TAttrList &attributes, TSite &site) {
  const std::string latitude = GetAttrStr(attributes, "SIRKA", "");
  const std::string longitude = GetAttrStr(attributes, "DELKA", "");
  const std::string altitude = GetAttrStr(attributes, "VYSKA", "");
  site.Latitude = SiteNumber(attributes, "SIRKA");
  site.Longitude = SiteNumber(attributes, "DELKA");
  if (!(std::abs(site.Latitude) <= 90.0 && std::abs(site.Longitude) <= 180.0))
    ParseCoordinates(latitude, longitude, site.Latitude, site.Longitude);
  site.Altitude = SiteNumber(attributes, "VYSKA");
  if (altitude.empty())
    site.Altitude = 0.0;
  else if (!(site.Altitude >= MinSiteAltitude && site.Altitude <= MaxSiteAltitude))
    site.Altitude = ParseAltitude(altitude);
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

// The main window's place: <okno X="40" Y="30" SIRKA="900" VYSKA="640" MAXIMALNI="N"/>
constexpr const char *WindowElement = "OKNO";

} // namespace

void TKonfig::Load() {
  for (THistory &history : Histories)
    history = THistory{};
  ProtocolType.clear();
  AavsoCode.clear();
  RecentFiles.clear();
  ExportLayout = 1;
  Sites.clear();
  SiteProblems.clear();
  DefaultSite = -1;
  ReadingSite = false;
  PlanLimits = {};
  WindowPlacement.reset();
  Warnings.clear();
  DamagedCopy.clear();
  Ended = false;

  if (FileExists(FilePath)) {
    Element.clear();
    Active = false;
    try {
      const std::string bytes = ReadFileBytes(FilePath);
      TXMLParser parser(bytes);
      parser.OnElement = [this](TXMLParser &, const std::string &name, const TAttrList &attributes) {
        ConfigElement(name, attributes);
      };
      parser.OnText = [this](TXMLParser &, const std::string &text) { ConfigText(text); };
      parser.OnEndElement = [this](TXMLParser &, const std::string &name) { Ended = name == "KONFIG"; };
      parser.Parse();
      // A file cut off in the middle parses up to its end; what it lacks
      // would be lost with the next save. A file of blanks holds nothing.
      if (!Ended && bytes.find_first_not_of(" \t\r\n") != std::string::npos)
        throw EKalvornaError("soubor je neúplný, chybí jeho konec");
      if (parser.ReadAsWindows1250())
        Warnings.push_back("Soubor nastavení \"" + FilePath +
                           "\" je označen jako ISO 8859-2, ale obsahuje znaky kódování windows-1250; byl "
                           "přečten jako windows-1250 a příště se uloží v ISO 8859-2.");
    } catch (const std::exception &error) {
      // What was read up to the error stays, as with the histories; a site
      // only in part is not kept. The file itself is kept for the user.
      DropUnusableSites();
      KeepDamagedFile();
      throw EKalvornaError("Soubor nastavení \"" + FilePath + "\" nelze přečíst celý (" +
                           ErrorMessage(error) + "). Program použije, co z něj přečetl; soubor sám před " +
                           "uložením nového nastavení přejmenuje na \"" + ExtractFileName(DamagedCopy) +
                           "\", aby se nic z něj neztratilo.");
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
    std::string problem;
    try {
      ReadSitePosition(attributes, site);
    } catch (const std::exception &error) {
      problem = error.what();
    }
    Sites.push_back(site);
    SiteProblems.push_back(problem);
    if (Active)
      DefaultSite = static_cast<int>(Sites.size()) - 1;
  }
  if (name == PlanElement)
    ReadPlanLimits(attributes);
  if (name == WindowElement)
    ReadWindowPlacement(attributes);
}

void TKonfig::ReadWindowPlacement(const std::vector<std::string> &attributes) {
  TWindowPlacement placement;
  placement.Left = GetAttrInt(attributes, "X", 0);
  placement.Top = GetAttrInt(attributes, "Y", 0);
  placement.Width = GetAttrInt(attributes, "SIRKA", 0);
  placement.Height = GetAttrInt(attributes, "VYSKA", 0);
  placement.Maximized = GetAttrBool(attributes, "MAXIMALNI", false);
  // A size that cannot be a window's leaves the window where it opens by
  // default.
  if (placement.Width > 0 && placement.Height > 0)
    WindowPlacement = placement;
}

void TKonfig::WriteWindowPlacement(std::string &out) const {
  if (!WindowPlacement)
    return;
  WriteStartTag(out, WindowElement);
  WriteAttr(out, "X", FormatInt(WindowPlacement->Left));
  WriteAttr(out, "Y", FormatInt(WindowPlacement->Top));
  WriteAttr(out, "SIRKA", FormatInt(WindowPlacement->Width));
  WriteAttr(out, "VYSKA", FormatInt(WindowPlacement->Height));
  WriteBoolAttr(out, "MAXIMALNI", WindowPlacement->Maximized);
  EndStartTag(out, true);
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

void TKonfig::Save() {
  if (!DamagedCopy.empty() && PathExists(FilePath)) {
    // Another run may have taken the name meanwhile.
    if (PathExists(DamagedCopy))
      KeepDamagedFile();
    if (!RenameFile(FilePath, DamagedCopy))
      throw EInOutError("Soubor nastavení \"" + FilePath +
                        "\", který nešel přečíst celý, nelze přejmenovat na \"" + DamagedCopy +
                        "\"; nové nastavení se neuložilo, aby jej nepřepsalo.");
  }
  DamagedCopy.clear();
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
  WriteWindowPlacement(out);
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
  // A site without a name or with a position that cannot be read is left
  // out: the planner cannot use it. It is reported, and the file that holds
  // it is kept, so that the user can write it again.
  SiteProblems.resize(Sites.size());
  std::string dropped;
  for (size_t i = 0; i < Sites.size(); ++i) {
    if (Sites[i].Name.empty() && SiteProblems[i].empty())
      SiteProblems[i] = "chybí název";
    if (SiteProblems[i].empty())
      continue;
    if (!dropped.empty())
      dropped += "; ";
    dropped += (Sites[i].Name.empty() ? std::string("stanoviště bez názvu") : "\"" + Sites[i].Name + "\"") +
               " (" + SiteProblems[i] + ")";
  }
  for (size_t i = Sites.size(); i-- > 0;) {
    if (SiteProblems[i].empty())
      continue;
    Sites.erase(Sites.begin() + static_cast<std::ptrdiff_t>(i));
    SiteProblems.erase(SiteProblems.begin() + static_cast<std::ptrdiff_t>(i));
    if (DefaultSite == static_cast<int>(i))
      DefaultSite = -1;
    else if (DefaultSite > static_cast<int>(i))
      --DefaultSite;
  }
  if (dropped.empty())
    return;
  KeepDamagedFile();
  Warnings.push_back("Některá stanoviště v souboru nastavení \"" + FilePath + "\" nelze přečíst: " + dropped +
                     ". Program je vynechá; soubor sám před uložením nového nastavení přejmenuje na \"" +
                     ExtractFileName(DamagedCopy) + "\", aby se z něj nic neztratilo.");
}

void TKonfig::KeepDamagedFile() {
  const std::string base = FilePath + ".poskozeny";
  DamagedCopy = base;
  for (int n = 2; PathExists(DamagedCopy); ++n)
    DamagedCopy = base + "-" + FormatInt(n);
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
