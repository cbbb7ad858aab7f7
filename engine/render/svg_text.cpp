/*
 * Reads a few facts out of SVG source by plain string search, without building a document tree.
 * The root tag is located first and cut out as text, and its attributes are then read as lengths
 * or as a view box. The backdrop test builds on these: it takes the picture's size from the root
 * tag, then walks the elements after it until it meets the first one that paints.
 */
#include "engine/render/svg_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace engine::svg {

namespace {

// The cast matters: isspace is undefined for negative values, which bytes of non-ASCII text can be
// where char is signed.
bool Space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The name of the element whose tag opens at `at` ('<' there), e.g. "rect", "!--", "/g".
std::string ElementName(const std::string& svg, size_t at) {
  size_t end = at + 1;
  while (end < svg.size() && !Space(svg[end]) && svg[end] != '>' && svg[end] != '/') ++end;
  // A comment needs no space after its opening, so "<!--note" would otherwise give the name
  // "!--note".
  if (svg.compare(at + 1, 3, "!--") == 0) return "!--";
  return svg.substr(at + 1, end - at - 1);
}

// Past the element opening at `at`, with its content when it has any; npos when cut short.
size_t SkipElement(const std::string& svg, size_t at, const std::string& name) {
  // A comment may contain '>', so only "-->" ends it.
  if (name == "!--") {
    size_t end = svg.find("-->", at);
    return end == std::string::npos ? end : end + 3;
  }
  size_t close = svg.find('>', at);
  if (close == std::string::npos) return close;
  // A self-closing tag has no content, and looking for its closing tag could run on into later
  // elements.
  if (svg[close - 1] == '/') return close + 1;
  size_t end = svg.find("</" + name, close);
  if (end == std::string::npos) return end;
  end = svg.find('>', end);
  return end == std::string::npos ? end : end + 1;
}

}  // namespace

// The character after "<svg" must be a space or '>', so a longer name that starts the same way is
// passed over.
size_t SvgTagAt(const std::string& svg) {
  size_t at = 0;
  while ((at = svg.find("<svg", at)) != std::string::npos) {
    char next = at + 4 < svg.size() ? svg[at + 4] : '\0';
    if (Space(next) || next == '>') return at;
    at += 4;
  }
  return std::string::npos;
}

// Scans name and value pairs in order and compares whole names, so asking for "width" does not
// match "stroke-width". An absent attribute and an empty one both give an empty string.
std::string Attribute(const std::string& tag, const std::string& name) {
  size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && !std::isalpha(static_cast<unsigned char>(tag[i]))) ++i;
    size_t start = i;
    while (i < tag.size() && tag[i] != '=' && !Space(tag[i]) && tag[i] != '>') ++i;
    std::string key = tag.substr(start, i - start);
    while (i < tag.size() && Space(tag[i])) ++i;
    // A name without a value is passed over, and the scan goes on from where it stopped.
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && Space(tag[i])) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    char quote = tag[i++];
    size_t end = tag.find(quote, i);
    if (end == std::string::npos) return {};
    if (key == name) return tag.substr(i, end - i);
    // Resuming after the closing quote keeps words inside a value from being read as attribute
    // names.
    i = end + 1;
  }
  return {};
}

// Converts to pixels at 96 per inch: "72pt" gives 72 * 96 / 72 = 96. Text without a number, or
// with a unit missing from the table such as "%", gives 0, which callers treat as no usable size.
float Length(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  std::string unit(end);
  unit.erase(std::remove_if(unit.begin(), unit.end(), [](unsigned char c) { return std::isspace(c); }), unit.end());
  static const std::map<std::string, float> kUnits{{"", 1.0f},         {"px", 1.0f},     {"pt", 96.0f / 72.0f},
                                                   {"pc", 16.0f},      {"in", 96.0f},    {"cm", 96.0f / 2.54f},
                                                   {"mm", 96.0f / 25.4f}};
  auto it = kUnits.find(unit);
  return it == kUnits.end() || end == text.c_str() ? 0 : v * it->second;
}

// Returns only what stands between "<svg" and the next '>', ready for Attribute.
std::optional<std::string> SvgTag(const std::string& svg) {
  size_t at = SvgTagAt(svg);
  if (at == std::string::npos) return std::nullopt;
  size_t close = svg.find('>', at);
  if (close == std::string::npos) return std::nullopt;
  return svg.substr(at + 4, close - at - 4);
}

std::optional<Vec2> ViewBoxSize(const std::string& tag) {
  std::string box = Attribute(tag, "viewBox");
  if (box.empty()) return std::nullopt;
  // Commas become spaces so that strtof can step over either separator: "0,0,100,50" and "0 0 100
  // 50" both give 100 x 50. Fewer than four numbers give nullopt.
  for (char& c : box)
    if (c == ',') c = ' ';
  float v[4] = {0, 0, 0, 0};
  const char* p = box.c_str();
  for (float& f : v) {
    char* e = nullptr;
    f = std::strtof(p, &e);
    if (e == p) return std::nullopt;
    p = e;
  }
  return Vec2{v[2], v[3]};
}

// Decides from the first painting element alone: it must be a plain filled rectangle as large as
// the picture. Any other element there gives false, as does a picture with no painting element.
bool PaintsBackgroundFirst(const std::string& svg) {
  auto tag = SvgTag(svg);
  if (!tag) return false;
  // The user space the rectangle is measured in: the view box, else the declared size.
  Vec2 space{Length(Attribute(*tag, "width")), Length(Attribute(*tag, "height"))};
  if (auto box = ViewBoxSize(*tag)) {
    std::string origin = Attribute(*tag, "viewBox");
    if (std::strtof(origin.c_str(), nullptr) != 0) return false;  // an offset box: not worth reading
    space = *box;
  }
  // Written as a negated test so that a NaN size is refused too.
  if (!(space.x > 0 && space.y > 0)) return false;
  // What comes before the first painted element paints nothing: comments, definitions, texts
  // about the picture.
  static const char* const kUnpainted[] = {"!--", "defs", "title", "desc", "metadata", "style"};
  // Starts at the end of the root tag, so the first '<' found belongs to a child.
  size_t at = svg.find('>', SvgTagAt(svg));
  while (at != std::string::npos && (at = svg.find('<', at)) != std::string::npos) {
    const std::string name = ElementName(svg, at);
    if (std::find(std::begin(kUnpainted), std::end(kUnpainted), name) == std::end(kUnpainted)) {
      if (name != "rect") return false;
      size_t close = svg.find('>', at);
      if (close == std::string::npos) return false;
      const std::string rect = svg.substr(at + 5, close - at - 5);
      // Anything that could move it, see through it or leave it unfilled rules it out.
      for (const char* unsure : {"transform", "style", "opacity", "fill-opacity", "class", "clip-path", "mask", "filter"})
        if (!Attribute(rect, unsure).empty()) return false;
      const std::string fill = Attribute(rect, "fill");
      if (fill == "none" || fill == "transparent") return false;
      if (Length(Attribute(rect, "rx")) > 0 || Length(Attribute(rect, "ry")) > 0) return false;  // round corners
      auto side = [](const std::string& text, float full) {
        // Accepts "100%" or more, or a length of at least the full side. A missing width or height
        // reads as 0 and fails.
        return text.size() > 1 && text.back() == '%' ? std::strtof(text.c_str(), nullptr) >= 100 : Length(text) >= full;
      };
      return Length(Attribute(rect, "x")) <= 0 && Length(Attribute(rect, "y")) <= 0 &&
             side(Attribute(rect, "width"), space.x) && side(Attribute(rect, "height"), space.y);
    }
    // Skips the content as well, so a rectangle inside "defs" is not taken for the backdrop.
    at = SkipElement(svg, at, name);
  }
  return false;
}

}  // namespace engine::svg
