/*
 * Keeps the single Design, built on first use; a reset replaces it before releasing the records it
 * pointed to.
 */
#include "design/design.h"

#include <memory>

#include "base/memory.h"

namespace {
std::unique_ptr<Design>& instance() {
  static std::unique_ptr<Design> current = std::make_unique<Design>();
  return current;
}
}  // namespace

Design& design() { return *instance(); }

void resetDesign() {
  instance() = std::make_unique<Design>();
  releaseAll();
}
