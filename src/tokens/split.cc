#include "tokens/split.h"

void splitLine() {}
void splitText(std::string_view text) {}
void classifyToken(std::string_view text, int32_t* code, int32_t* intValue, float* realValue) {}
