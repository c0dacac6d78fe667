#pragma once
// FILTERS_PIXEL_LOOP marks a hot pixel loop to be compiled twice, for x86-64 machines with AVX2
// and FMA and for any x86-64, the loader picking the one the machine runs best. Sanitizer
// runtimes are not ready when the loader picks, so sanitized builds (and other processors) keep
// the one plain version.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define FILTERS_PIXEL_LOOP __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define FILTERS_PIXEL_LOOP
#endif
