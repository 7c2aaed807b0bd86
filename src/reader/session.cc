#include "reader/session.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "base/messages.h"
#include "base/platform.h"
#include "base/text.h"
#include "design/session.h"
#include "reader/items.h"
#include "tokens/cursor.h"
#include "tokens/sources.h"

namespace {

// Numbers and names are cut in a reason after this many characters.
constexpr int LongestQuoted = 40;

// The number of the token just read lies beyond what a session number may
// be.
int numberOutOfRange() {
  std::string_view text = lastTokenWholeText();
  noteReadFailure("the number \"%.*s\" is out of range",
                  static_cast<int>(std::min<size_t>(text.size(), LongestQuoted)), text.data());
  return 1;
}

// A name of the session that the board does not have.
int noSuch(const char* what, const char* name) {
  noteReadFailure("no %s named \"%.*s\" on the board", what, LongestQuoted, name);
  return 1;
}

class SessionReader {
 public:
  SessionReader(SessionNames& names) : names_(names), s_(session()) {}

  int readSession() {
    if (readToken() != 0) return 1;
    if (std::strcmp(tokenText, "(") != 0) {
      noteExpected("\"(session\"", tokenText);
      return 1;
    }
    if (readToken() != 0) return 1;
    if (!equalsIgnoreCase(tokenText, "session")) {
      noteExpected("\"session\"", tokenText);
      return 1;
    }
    // The session's own name may be left out.
    if (readToken() != 0) return 1;
    if (std::strcmp(tokenText, "(") == 0 || std::strcmp(tokenText, ")") == 0) {
      unreadToken();
    } else {
      s_.name = tokenText;
    }
    return readItems([this] {
      if (equalsIgnoreCase(tokenText, "base_design")) {
        s_.hasBaseDesign = true;
        s_.baseDesignLine = currentLineNumber();
        return readWordGroup(&s_.baseDesign);
      }
      if (equalsIgnoreCase(tokenText, "placement")) {
        logWrite("# Reading placement section.\n");
        return readPlacement();
      }
      if (equalsIgnoreCase(tokenText, "routes")) {
        logWrite("# Reading routes section.\n");
        return readRoutes();
      }
      return skipGroup();
    });
  }

 private:
  // (resolution UNIT N), called after its keyword.
  int readResolution(SessionResolution* resolution) {
    if (readToken() != 0) return 1;
    SessionUnit unit = sessionUnitOf(tokenText);
    if (unit == SessionUnit::None) {
      noteReadFailure("unknown unit \"%.*s\"", LongestQuoted, tokenText);
      return 1;
    }
    int32_t perUnit = 0;
    if (readInt(&perUnit, 0) != 0) return 1;
    if (perUnit < 1) return numberOutOfRange();
    *resolution = SessionResolution{unit, perUnit};
    return expectClose();
  }

  int readPlacement() {
    return readItems([this] {
      if (equalsIgnoreCase(tokenText, "resolution")) {
        return readResolution(&s_.placementResolution);
      }
      if (equalsIgnoreCase(tokenText, "component")) {
        // The image the parts are placed with is the board's business.
        if (readToken() != 0) return 1;
        return readItems([this] {
          if (equalsIgnoreCase(tokenText, "place")) return readPlace();
          return skipGroup();
        });
      }
      return skipGroup();
    });
  }

  // (place REFDES X Y SIDE ROTATION ...), or (place REFDES) for a part the
  // router did not place.
  int readPlace() {
    SessionPlace& place = s_.places.emplace_back();
    place.line = currentLineNumber();
    if (readToken() != 0) return 1;
    place.name = tokenText;
    place.component = names_.findComponent(place.name);
    if (readToken() != 0) return 1;
    if (std::strcmp(tokenText, ")") == 0) return 0;
    unreadToken();
    place.placed = true;
    if (readInt(&place.x, 0) != 0 || readInt(&place.y, 0) != 0) return 1;
    if (readToken() != 0) return 1;
    if (equalsIgnoreCase(tokenText, "back")) {
      place.back = true;
    } else if (!equalsIgnoreCase(tokenText, "front")) {
      noteExpected("\"front\" or \"back\"", tokenText);
      return 1;
    }
    if (readReal(&place.rotation, 0) != 0) return 1;
    if (!std::isfinite(place.rotation)) return numberOutOfRange();
    // Properties and lock marks of the place are the board's own.
    return readItems([] { return skipGroup(); });
  }

  int readRoutes() {
    ++s_.routesParts;
    return readItems([this] {
      if (equalsIgnoreCase(tokenText, "resolution")) {
        SessionResolution resolution;
        if (readResolution(&resolution) != 0) return 1;
        // Every number of the routes is counted in one resolution.
        if (!(s_.routesResolution == resolution) && (!s_.paths.empty() || !s_.vias.empty())) {
          noteReadFailure("a routes part with another resolution than the one before");
          return 1;
        }
        s_.routesResolution = resolution;
        return 0;
      }
      if (equalsIgnoreCase(tokenText, "parser")) return readParser();
      if (equalsIgnoreCase(tokenText, "network_out")) return readNetworkOut();
      return skipGroup();
    });
  }

  int readParser() {
    return readItems([] {
      if (!equalsIgnoreCase(tokenText, "string_quote")) return skipGroup();
      char quote = 0;
      if (takeQuoteCharDeclaration(&quote) != 0) {
        noteReadFailure("string_quote declares no quote character");
        return 1;
      }
      return expectClose();
    });
  }

  int readNetworkOut() {
    if (s_.routesResolution.unit == SessionUnit::None) {
      noteReadFailure("network_out comes before the resolution of its routes part");
      return 1;
    }
    return readItems([this] {
      if (!equalsIgnoreCase(tokenText, "net")) return skipGroup();
      if (readToken() != 0) return 1;
      Net* net = nullptr;
      if (!names_.findNet(tokenText, &net)) return noSuch("net", tokenText);
      return readItems([this, net] {
        if (equalsIgnoreCase(tokenText, "wire")) return readWire(net);
        if (equalsIgnoreCase(tokenText, "via")) return readVia(net);
        return skipGroup();
      });
    });
  }

  // (wire (path ...) (type protect) ...): a wire of another shape (a polygon,
  // an arc) is the board's own copper and is passed over.
  int readWire(Net* net) {
    const size_t firstPath = s_.paths.size();
    bool protect = false;
    int status = readItems([&] {
      if (equalsIgnoreCase(tokenText, "path")) return readPath(net);
      if (equalsIgnoreCase(tokenText, "type")) return readType(&protect);
      return skipGroup();
    });
    if (protect) {
      for (size_t i = firstPath; i < s_.paths.size(); ++i) s_.paths[i].protect = true;
    }
    return status;
  }

  // (type WORD): the protect mark, or any other type.
  int readType(bool* protect) {
    std::string word;
    if (readWordGroup(&word) != 0) return 1;
    if (equalsIgnoreCase(word, "protect")) *protect = true;
    return 0;
  }

  // (path LAYER WIDTH X Y X Y ...), called after its keyword.
  int readPath(Net* net) {
    SessionPath path{};
    path.net = net;
    path.line = currentLineNumber();
    if (readToken() != 0) return 1;
    // Most paths name the layer of the path before.
    if (layer_ == nullptr || layerName_ != tokenText) {
      layer_ = names_.findSignalLayer(tokenText);
      if (layer_ == nullptr) return noSuch("signal layer", tokenText);
      layerName_ = tokenText;
    }
    path.layer = layer_;
    if (readInt(&path.width, 0) != 0) return 1;
    if (path.width < 0) return numberOutOfRange();
    path.firstPoint = static_cast<uint32_t>(s_.points.size());
    if (readCoordinates() != 0) return 1;
    const size_t count = s_.points.size() - path.firstPoint;
    if (count > UINT32_MAX) {
      noteReadFailure("a path of more than %u points", UINT32_MAX);
      return 1;
    }
    path.pointCount = static_cast<uint32_t>(count);
    s_.paths.push_back(path);
    return 0;
  }

  // The point pairs of a path through its ")".
  int readCoordinates() {
    bool haveX = false;
    int32_t x = 0;
    char text[TokenTextSize];
    for (;;) {
      // The ")" after a whole number of points ends the coordinates.
      int32_t code = EndOfInput;
      if (nextToken(&code, text, 0) != 0) {
        noteExpected("an integer", nullptr);
        return 1;
      }
      if (!haveX && std::strcmp(text, ")") == 0) return 0;
      unreadToken();
      int32_t value = 0;
      if (readInt(&value, 0) != 0) return 1;
      if (haveX) {
        s_.points.push_back(SessionPoint{x, value});
      } else {
        x = value;
      }
      haveX = !haveX;
    }
  }

  // (via PADSTACK X Y ...), called after its keyword.
  int readVia(Net* net) {
    SessionVia via{};
    via.net = net;
    via.line = currentLineNumber();
    if (readToken() != 0) return 1;
    via.style = names_.findPadstack(tokenText);
    if (via.style == nullptr) return noSuch("padstack", tokenText);
    if (readInt(&via.x, 0) != 0 || readInt(&via.y, 0) != 0) return 1;
    int status = readItems([&] {
      if (equalsIgnoreCase(tokenText, "type")) return readType(&via.protect);
      return skipGroup();
    });
    if (status != 0) return 1;
    s_.vias.push_back(via);
    return 0;
  }

  SessionNames& names_;
  Session& s_;
  const Layer* layer_ = nullptr;
  std::string layerName_;
};

}  // namespace

void installSessionSettings() { setReaderSettings(0, 0, 0, '"', '\0', "# ()\"", nullptr); }

int readSessionFile(const char* path, SessionNames& names) {
  if (path == nullptr) path = "";
  logPrintf("#\n# Reading session file %s.\n", path);
  if (pushFileSource(path) != 0) {
    logPrintf("#\n# ERROR: cannot open file %s for input (%s).\n", path, errorText(errno));
    return 1;
  }
  installSessionSettings();
  SessionReader reader(names);
  // A line that could not be held, or a NUL byte, ends the input early.
  if (reader.readSession() != 0 || readerFailed()) return 1;
  popSource();
  return 0;
}
