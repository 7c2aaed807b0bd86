// The log of a run without what differs from run to run of the same input:
// the figures of its memory lines.
#ifndef ORVEX_TESTS_SUPPORT_LOG_FIGURES_H_
#define ORVEX_TESTS_SUPPORT_LOG_FIGURES_H_

#include <string>

// `text` with the number in every "<digits> bytes free." and "<digits> bytes
// used." replaced by N.
std::string maskMemoryFigures(const std::string& text);

#endif  // ORVEX_TESTS_SUPPORT_LOG_FIGURES_H_
