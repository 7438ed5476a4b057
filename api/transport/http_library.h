#pragma once
// The HTTP library's process-wide state: set up once before the first transfer, released when
// the program ends.

namespace tandrel {

// Sets up the library once; every transfer calls it, so forgetting it is harmless.
void EnsureHttpLibrary();

// Held by main(): releases the library's global state after every transfer has ended.
class HttpLibraryScope {
  public:
    HttpLibraryScope();
    ~HttpLibraryScope();
    HttpLibraryScope(const HttpLibraryScope&) = delete;
    HttpLibraryScope& operator=(const HttpLibraryScope&) = delete;
};

}  // namespace tandrel
