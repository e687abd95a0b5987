// Linked into every program and test of a ThreadSanitizer build (VARNOCK_TSAN).
//
// Qt is not built with the sanitizer: its own loads and stores are invisible to it, and so is the
// synchronisation of its thread pool (futexes, not pthread calls), yet the allocations and copies
// it makes through the C library are seen. Qt Gui converts large images on its pool's threads, so
// those calls look like races between threads that never synchronised. Calls made from the Qt
// libraries are therefore left unchecked, like the rest of Qt's code; all of our code is checked.
extern "C" const char* __tsan_default_suppressions()
{
    // One line per library: a pattern may match one library only.
    return "called_from_lib:libQt6Core.so\n"
           "called_from_lib:libQt6Gui.so\n"
           "called_from_lib:libQt6Widgets.so\n";
}
