/*
 * Holds the one session of the process, made on first use and replaced whole by resetSession,
 * after which references got earlier from session() dangle; it also turns unit words into
 * SessionUnit values.
 */
#include "design/session.h"

#include <memory>

#include "base/text.h"

namespace {

std::unique_ptr<Session>& instance() {
  static std::unique_ptr<Session> current = std::make_unique<Session>();
  return current;
}

}  // namespace

Session& session() { return *instance(); }

void resetSession() { instance() = std::make_unique<Session>(); }

SessionUnit sessionUnitOf(const char* word) {
  if (equalsIgnoreCase(word, "mil")) return SessionUnit::Mil;
  if (equalsIgnoreCase(word, "inch")) return SessionUnit::Inch;
  if (equalsIgnoreCase(word, "mm")) return SessionUnit::Millimetre;
  if (equalsIgnoreCase(word, "um")) return SessionUnit::Micrometre;
  return SessionUnit::None;
}
