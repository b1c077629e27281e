#pragma once

// Well-formedness as an independent parser (libxml2) sees it: what every
// file the program writes must be for other programs to read it.

#include <libxml/encoding.h>
#include <libxml/parser.h>

#include <string>

inline bool WellFormedXml(const std::string &bytes) {
  // A libxml2 built without iconv (as for Windows) knows the program's
  // encoding only by its other name.
  static const bool aliased = xmlAddEncodingAlias("ISO-8859-2", "ISO_8859-2") == 0;
  (void)aliased;
  xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "file.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc)
    return false;
  xmlFreeDoc(doc);
  return true;
}
