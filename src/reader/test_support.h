// Test helpers: a fresh design and token reader reading an inline ORVEX text.
#ifndef ORVEX_READER_TEST_SUPPORT_H_
#define ORVEX_READER_TEST_SUPPORT_H_

// Resets the design database and the token reader, pushes `text` as the only
// source under the ORVEX settings and sets the design units (null: none).
void startReading(const char* text, const char* units = "mil");

// Resets the design database, the token reader and both captured streams.
void startFresh();

#endif  // ORVEX_READER_TEST_SUPPORT_H_
