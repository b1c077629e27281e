#pragma once

#include <string>
#include <string_view>

// An observing site: where the predictions of minima are computed for.
// Latitude and longitude are geodetic (WGS 84), in degrees; the altitude is
// in metres above sea level.
struct TSite {
  std::string Name;
  double Latitude = 0.0;  // north positive, -90 to +90
  double Longitude = 0.0; // east positive, -180 to +180
  double Altitude = 0.0;  // metres
  bool operator==(const TSite &) const = default;
};

// The highest and lowest altitude of a site the program accepts, in metres.
constexpr double MinSiteAltitude = -500.0;
constexpr double MaxSiteAltitude = 9000.0;

// Reads one coordinate in the forms observers write them:
//   decimal degrees        "49.2", "49,2", "-35.25"
//   degrees and minutes    "49 12", "49°12'", "49°12′30″", "49 12 30.5"
//   with a hemisphere      "49°12'N", "N 49 12", "16°35'E", "16 35 W",
//                          Czech "49°12′ s. š.", "33°52′ j. š.", "16°35′ v. d.",
//                          "78 30 Z", and J, V, Z alone
// The letters of one site are read in one language: N, S, E, W in English,
// S (sever), J, V, Z in Czech. A lone "S" is north in Czech and south in
// English, so the longitude's letter decides (E, W: English; V, Z: Czech);
// a latitude read on its own, or with a longitude without letters, refuses
// it and asks for "s. š." or "N". Letters of both languages in one site, and
// a minus sign together with a hemisphere letter, are refused too.
// Raises EConvertError with a Czech message for anything else and for a
// value outside +-90 (latitude) or +-180 degrees (longitude).
double ParseLatitude(std::string_view text);
double ParseLongitude(std::string_view text);
// Both coordinates of one site from their own texts, by the rule above.
void ParseCoordinates(std::string_view latitudeText, std::string_view longitudeText, double &latitude,
                      double &longitude);

// Both coordinates in one text, latitude first: "49°12'N 16°35'E",
// "49 55 S 14 47 V", "49.2 16.58", "49.2; 16.58". A text that can be split
// into a latitude and a longitude in more than one way ("49 12 16 35") is
// refused. Raises EConvertError.
void ParsePosition(std::string_view text, double &latitude, double &longitude);

// Metres: "300", "300 m", "312,5"; an empty text is 0. Raises EConvertError
// outside MinSiteAltitude..MaxSiteAltitude.
double ParseAltitude(std::string_view text);

// A site from the texts of the site editor. The latitude field may hold the
// whole position ("49°12'N 16°35'E") while the longitude field is empty.
// Raises EConvertError: "Zadejte název stanoviště." or a coordinate's message.
TSite ReadSite(std::string_view name, std::string_view latitude, std::string_view longitude,
               std::string_view altitude);

// In Czech words, as the observer reads them back: "49°55′ s. š.",
// "49°12′30″ s. š.", "14°47′ v. d.", "78°30′ z. d." (seconds only when there
// are any, to the whole second); the parsers read them back.
std::string FormatLatitude(double degrees);
std::string FormatLongitude(double degrees);
// "49°55′ s. š., 14°47′ v. d., 300 m"
std::string FormatSite(const TSite &site);
