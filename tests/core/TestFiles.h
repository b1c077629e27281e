#pragma once

// Files for the tests of the file commands: a fresh directory per test,
// removed with its content afterwards, and a strict check of the XML the
// program writes.

#include "Unprivileged.h"
#include "util/CodePage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

class TTempDir {
public:
  TTempDir() {
    std::random_device device;
    Dir = std::filesystem::temp_directory_path() /
          ("kalvorna-files-" + std::to_string(device()) + "-" + std::to_string(device()));
    std::filesystem::create_directories(Dir);
  }
  ~TTempDir() {
    std::error_code ec;
    std::filesystem::permissions(Dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(Dir, ec);
  }
  TTempDir(const TTempDir &) = delete;
  TTempDir &operator=(const TTempDir &) = delete;

  std::string Path() const { return Dir.string(); }
  // The name's "/" as the system writes it, as its listings give the path.
  std::string PathOf(const std::string &name) const {
    return (Dir / std::filesystem::path(name).make_preferred()).string();
  }

  std::string Put(const std::string &name, const std::string &bytes) const {
    std::ofstream(Dir / name, std::ios::binary) << bytes;
    return PathOf(name);
  }

  // Every entry of the directory, to see that a failed save left nothing.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(Dir))
      names.push_back(entry.path().filename().string());
    return names;
  }

  std::filesystem::path Dir;
};

inline std::string ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string FixturePath(const std::string &name) {
  return std::string(KALVORNA_TEST_DATA) + "/" + name;
}

inline std::string Fixture(const std::string &name) {
  return ReadBytes(FixturePath(name));
}

// Lines ended by CR LF written as "\n" in the test source.
inline std::string Crlf(const std::string &text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n')
      out += '\r';
    out += c;
  }
  return out;
}

// A strict reading of a file the program wrote: the declaration, then one
// complete tag, text element or line of text inside an open element per
// CR LF line, names of the allowed
// characters, double-quoted values, the five entities only, no control
// characters, no C1 bytes, and elements that nest properly. Texts are
// collected in UTF-8 (the file's ISO 8859-2 decoded, entities and character
// references resolved) so
// that the test can compare them with what was saved. Failures are reported
// as test failures with the line number.
class TStrictXml {
public:
  explicit TStrictXml(const std::string &bytes) { Check(bytes); }

  std::vector<std::string> Texts; // every attribute value and text, in order

private:
  static bool IsNameChar(char c, bool upper) {
    return (c >= '0' && c <= '9') || c == '_' || (upper ? (c >= 'A' && c <= 'Z') : (c >= 'a' && c <= 'z'));
  }

  // Reads escaped content up to a stop byte; false on a byte that must not
  // stand there.
  static bool Content(const std::string &line, size_t &i, char stop, std::string &text) {
    std::string raw;
    text.clear();
    while (i < line.size() && line[i] != stop) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == '<' || c == '>' || c == '"' || c == '\'')
        return false;
      if (c == '&') {
        const size_t end = line.find(';', i);
        if (end == std::string::npos)
          return false;
        const std::string entity = line.substr(i, end - i + 1);
        if (entity == "&lt;")
          raw += '<';
        else if (entity == "&gt;")
          raw += '>';
        else if (entity == "&amp;")
          raw += '&';
        else if (entity == "&apos;")
          raw += '\'';
        else if (entity == "&quot;")
          raw += '"';
        else if (!CharacterReference(entity, raw, text))
          return false;
        i = end + 1;
        continue;
      }
      raw += static_cast<char>(c);
      ++i;
    }
    text += Win1250ToUtf8(IsoToWinString(raw));
    return stop == '\0' || i < line.size();
  }

  // "&#x416;" as the writer puts it: upper-case hex digits, and only for a
  // character ISO 8859-2 lacks. The bytes before it join the text first.
  static bool CharacterReference(const std::string &entity, std::string &raw, std::string &text) {
    if (entity.size() < 5 || entity.compare(0, 3, "&#x") != 0)
      return false;
    char32_t cp = 0;
    for (size_t k = 3; k + 1 < entity.size(); ++k) {
      const char d = entity[k];
      if (!((d >= '0' && d <= '9') || (d >= 'A' && d <= 'F')) || cp > 0x10FFFF)
        return false;
      cp = cp * 16 + static_cast<char32_t>(d <= '9' ? d - '0' : d - 'A' + 10);
    }
    if (cp > 0x10FFFF || IsoByteOf(cp) != 0 || cp < 0x80)
      return false;
    text += Win1250ToUtf8(IsoToWinString(raw));
    raw.clear();
    AppendUtf8(text, cp);
    return true;
  }

  void Check(const std::string &bytes) {
    const std::string header = "<?xml version=\"1.0\" encoding=\"ISO_8859-2\" ?>\r\n";
    ASSERT_EQ(bytes.substr(0, header.size()), header);
    std::vector<std::string> stack;
    size_t pos = header.size();
    int lineNo = 1;
    while (pos < bytes.size()) {
      ++lineNo;
      const size_t end = bytes.find("\r\n", pos);
      ASSERT_NE(end, std::string::npos) << "line " << lineNo << " has no CR LF";
      const std::string line = bytes.substr(pos, end - pos);
      pos = end + 2;
      ASSERT_NE(CheckLine(line, stack), false) << "line " << lineNo << ": " << line;
    }
    EXPECT_TRUE(stack.empty()) << "unclosed element " << (stack.empty() ? "" : stack.back());
  }

  bool CheckLine(const std::string &line, std::vector<std::string> &stack) {
    if (!line.empty() && line.front() != '<') {
      // A line of text inside an open element (the configuration's items).
      size_t i = 0;
      std::string text;
      if (stack.empty() || !Content(line, i, '\0', text))
        return false;
      Texts.push_back(text);
      return true;
    }
    if (line.size() < 3 || line.back() != '>')
      return false;
    size_t i = 1;
    const bool endTag = line[i] == '/';
    if (endTag)
      ++i;
    std::string name;
    while (i < line.size() && IsNameChar(line[i], false))
      name += line[i++];
    if (name.empty())
      return false;
    if (endTag) {
      if (line.substr(i) != ">" || stack.empty() || stack.back() != name)
        return false;
      stack.pop_back();
      return true;
    }
    while (line[i] == ' ') {
      ++i;
      std::string attribute;
      while (i < line.size() && IsNameChar(line[i], true))
        attribute += line[i++];
      if (attribute.empty() || line.compare(i, 2, "=\"") != 0)
        return false;
      i += 2;
      std::string value;
      if (!Content(line, i, '"', value))
        return false;
      Texts.push_back(value);
      ++i;
    }
    if (line.substr(i) == "/>")
      return true;
    if (line[i] != '>')
      return false;
    ++i;
    if (i == line.size()) {
      stack.push_back(name);
      return true;
    }
    // A text element: the text and the matching end tag on the same line.
    std::string text;
    if (!Content(line, i, '<', text))
      return false;
    Texts.push_back(text);
    return line.substr(i) == "</" + name + ">";
  }
};

// A project file as another tool lays it out: its own line ends, and every
// element inside the protocol indented (a newline and blanks after each tag).
inline std::string Relaid(const std::string &bytes, const std::string &lineEnd, const std::string &indent) {
  std::string out;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos)
      end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    const bool inside = line.rfind("<?xml", 0) != 0 && line.rfind("<protokol", 0) != 0;
    out += (inside ? indent : "") + line + lineEnd;
    start = end + 1;
  }
  return out;
}
