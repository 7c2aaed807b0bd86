// The parser and resolution sections at the head of the design file.
#ifndef ORVEX_WRITER_PARSER_H_
#define ORVEX_WRITER_PARSER_H_

class DesignText;

// The fixed parser lines and one constant per signal layer, in layer order.
int writeParserSection(DesignText& out);
// The resolution for the design units; nothing without design units.
int writeResolutionSection(DesignText& out);

#endif  // ORVEX_WRITER_PARSER_H_
