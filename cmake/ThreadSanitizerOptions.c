/* Suppressions compiled into every program of the ThreadSanitizer build.

   Mesa's software OpenGL driver (swrast_dri.so) is not instrumented: its
   rasteriser threads synchronise in ways the runtime cannot see, so it reports
   races between the driver's own threads (a mutex destroyed by the render
   thread while a rasteriser thread last took it). Only race reports whose
   stacks pass through the driver are dropped. */
const char* __tsan_default_suppressions(void);
const char* __tsan_default_suppressions(void)
{
    return "race:swrast_dri.so\n";
}
