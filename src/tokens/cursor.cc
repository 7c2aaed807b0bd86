#include "tokens/cursor.h"

int nextToken(int32_t* code, char* text, int32_t stayOnLine) { return 0; }
void unreadToken() {}
int matchNext(const char* literal, char* text) { return 0; }
int skipTo(const char* literal) { return 0; }
int skipGroup() { return 0; }
int readReal(float* value, int32_t stayOnLine) { return 0; }
int readInt(int32_t* value, int32_t stayOnLine) { return 0; }
int readShort(int16_t* value) { return 0; }
