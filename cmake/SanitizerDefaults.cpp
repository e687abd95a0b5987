// Linked into every program and test of an AddressSanitizer + UndefinedBehaviorSanitizer build
// (VARNOCK_SANITIZE): the settings the suite runs with, so that no environment is needed.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

extern "C" const char* __lsan_default_suppressions()
{
    // Leaks in libraries we call, none of them ours to mend. One line per case:
    //
    // libsndfile 1.2.0 leaks the Vorbis stream information it set up (vorbis_info_init) when a
    // damaged Ogg file fails part way through opening (AudioDecoder.DamagedFilesNeverCrash: cut
    // and corrupted Oggs). The stack ends in libvorbis, so the entry names that function.
    //
    // fontconfig keeps its configuration for the life of the process once Qt has looked up the
    // editor's font; nothing frees it at exit (every test that starts the renderer).
    return "leak:vorbis_info_init\n"
           "leak:libfontconfig.so\n";
}
