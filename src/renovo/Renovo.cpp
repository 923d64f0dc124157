// Renovo belongs to the upgrade machinery; its one export does nothing yet.
extern "C" __attribute__((visibility("default"))) void Cleaning() {}
