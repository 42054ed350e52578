/* Defaults compiled into every program of the AddressSanitizer build; ASAN_OPTIONS
   from the environment still adds to and overrides them.

   intercept_tls_get_addr=0: GCC 12's runtime takes a dynamic TLS block that starts
   16 bytes into a page for one carrying an old glibc header and reads the two words
   before it as that block's range. With glibc 2.25 and later no such header exists,
   so when an allocation lands there by chance the leak check's tracer reads a wild
   range and dies at exit ("Tracer caught signal 11") after the program passed. */
const char* __asan_default_options(void);
const char* __asan_default_options(void)
{
    return "intercept_tls_get_addr=0";
}

/* Leaks of third-party code that the leak check would report at exit:
   - JUCE 7.0.5's OpenGL context on X11 never frees the visual list it asks
     XGetVisualInfo for;
   - Mesa's software OpenGL driver keeps process-wide allocations until exit
     (the GUI tests keep the driver loaded so that its frames are named). */
const char* __lsan_default_suppressions(void);
const char* __lsan_default_suppressions(void)
{
    return "leak:XGetVisualInfo\n"
           "leak:swrast_dri.so\n";
}
