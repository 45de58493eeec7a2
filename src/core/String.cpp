#include "core/String.h"

#include <cstdarg>
#include <cstdio>

String formatString(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return String(buffer);
}
