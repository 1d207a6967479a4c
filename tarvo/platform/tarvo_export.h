#pragma once

/* Marks what libtarvo.so exports: the C interface and the C++ classes a host
   uses. Everything else is built with hidden visibility. */
#if defined(__GNUC__)
#define TARVO_API __attribute__((visibility("default")))
#else
#define TARVO_API
#endif
