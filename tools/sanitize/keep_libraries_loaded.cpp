// Sanitizer builds only: libraries are never unloaded, so the leak check at exit can
// name the library a leak comes from (see lsan.supp). The program's own definition is
// the one every library's call reaches.

extern "C" int dlclose(void*) { return 0; }
