// Linked into every program and test of an AddressSanitizer + UndefinedBehaviorSanitizer build
// (VARNOCK_SANITIZE): the settings the suite runs with, so that no environment is needed.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

extern "C" const char* __lsan_default_suppressions()
{
    // libsndfile 1.2.0 leaks the Vorbis decoder state it set up when a damaged Ogg file fails
    // part way through opening (AudioDecoder.DamagedFilesNeverCrash: cut and corrupted Oggs).
    // The leak is inside libsndfile, which cannot be told to free it.
    return "leak:libsndfile.so\n";
}
