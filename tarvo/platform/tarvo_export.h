#pragma once

/* Marks what libtarvo.so exports: the C interface and the C++ classes a host
   uses. Everything else is built with hidden visibility. tarvo.dll exports
   the C interface alone, named in its module definition file, so the mark
   stays empty there. */
#if defined(_WIN32)
#define TARVO_API
#elif defined(__GNUC__)
#define TARVO_API __attribute__((visibility("default")))
#else
#define TARVO_API
#endif
