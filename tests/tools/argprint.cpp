// Prints each argument on a line of its own, with tab, line feed, carriage
// return and backslash escaped, so a test can see exactly what arrived.
#include <cstdio>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    for (const char* p = argv[i]; *p; ++p) {
      switch (*p) {
        case '\\':
          std::fputs("\\\\", stdout);
          break;
        case '\t':
          std::fputs("\\t", stdout);
          break;
        case '\n':
          std::fputs("\\n", stdout);
          break;
        case '\r':
          std::fputs("\\r", stdout);
          break;
        default:
          std::fputc(*p, stdout);
      }
    }
    std::fputc('\n', stdout);
  }
  return 0;
}
