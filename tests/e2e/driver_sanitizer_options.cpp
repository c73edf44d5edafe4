// The end-to-end program only drives the game's processes, which keep every sanitizer check of their own.
// Its leak check at exit would scan a large program's memory once per test and can find nothing of the
// game's, so it is left out here; the unit programs keep theirs.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
