// What the ThreadSanitizer build of this suite runs with, before the options TSAN_OPTIONS
// gives. Qt is not built for ThreadSanitizer: the memory functions its own code calls are left
// out of the race checks (its locks still count), or its threads would fill the reports with
// hand-overs it synchronises through code ThreadSanitizer cannot see.

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SF_UNDER_THREAD_SANITIZER
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(SF_UNDER_THREAD_SANITIZER)
extern "C" const char* __tsan_default_options() {
  return "ignore_noninstrumented_modules=1";
}
#endif
