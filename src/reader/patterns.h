// The readers of patternDef and compDef items in the library section.
#ifndef ORVEX_READER_PATTERNS_H_
#define ORVEX_READER_PATTERNS_H_

struct CompDef;
struct PatternDef;

// Called just after the keyword patternDef: a new PatternDef at the head of
// the pattern list with its pads (multiLayer), keepouts, graphics
// (layerContents) and reference point ((0, 0) when none), through the item's
// ")". Pattern vias are read for their style marks only. 0 success.
int readPatternDef();

// Called just after the keyword patternDefExtended: marks the design as
// written in the newer form and reads each patternGraphicsDef as a PatternDef
// of the pattern's name (at the head of the pattern list, its body read as
// that of a patternDef), all of one family that knows the default graphics
// from patternGraphicsNameRef. Other items are skipped. 0 success.
int readPatternDefExtended();

// Called just after the keyword pad of a pattern's multiLayer: a new pad of
// `pattern` with its number, style (marked used, and usedFlipped when the pad
// is flipped), location, rotation and side. Fails with a log line when the
// pad has no style or no location. 0 success.
int readPatternPad(PatternDef* pattern);

// Called just after the keyword compDef: a new CompDef at the head of the
// definition list; only the padPinMap of its attachedPattern groups is kept.
int readCompDef();

// Called just after the keyword padPinMap: each padNum starts a new PadPin,
// and a compPinRef names the pin of the padNum before it (one before any
// padNum names no pin and is skipped). 0 success.
int readPadPinMap(CompDef* compDef);

#endif  // ORVEX_READER_PATTERNS_H_
