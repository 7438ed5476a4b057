// Anchor for the platform library while its parts come and go.
namespace tandrel::platform {
int LibraryRevision() { return 1; }
}  // namespace tandrel::platform
