// System libraries opened when a game first needs them rather than linked into the program: the movie
// decoder, the MIDI synthesiser, the CD reader and the accelerated renderer's OpenGL ES. Most games use
// none of them, and loading them with their own dependencies (well over a hundred libraries) at every start
// would cost most of the start's time and memory.
//
// A user lists the libraries it needs (by the file names the dynamic loader searches for, their sonames)
// and the functions and variables it uses from them, and opens them once, at its first use: when one of
// the libraries cannot be opened or lacks one of the names, the whole set is unavailable, which is said
// once on standard error and is for the rest of the run the user's failure to start (no picture, no
// sound). Libraries once opened stay open until the process ends, those of an unavailable set too (their
// initialisers have run; closing them again is not worth the risk).
#pragma once

#include <span>
#include <string_view>

namespace platform {

// A name to resolve and where its address goes: a function pointer or a pointer to a variable, written
// through a void* as POSIX defines for dlsym's results.
struct RuntimeSymbol {
  const char* name;
  void** address;
};

// Opens the libraries in order (each stays open) and resolves every symbol, looking in them in order.
// False when a library cannot be opened or a symbol is in none of them; then `user` (what needs the
// libraries, as "MIDI") and the reason are written once to standard error, and the symbols' addresses
// are left as they are. Callers call it once per set (a function-local static), from any thread.
[[nodiscard]] bool OpenRuntimeLibraries(std::string_view user, std::span<const char* const> libraries,
                                        std::span<const RuntimeSymbol> symbols);

}  // namespace platform

// Declares a member of a table of resolved functions named and typed as the library's own declaration, and
// lists it for OpenRuntimeLibraries; used with a list macro X(name) of the table's names:
//   struct Table { LIST(MORV_RUNTIME_MEMBER) };
//   const platform::RuntimeSymbol symbols[] = {LIST(MORV_RUNTIME_SYMBOL)};  // inside a function of `table`
#define MORV_RUNTIME_MEMBER(name) decltype(&::name) name = nullptr;
#define MORV_RUNTIME_SYMBOL(name) platform::RuntimeSymbol{#name, reinterpret_cast<void**>(&table.name)},
