// The Auxiliary library's exports. Dolvane loads the library by name for one command,
// calls one export and unloads it again; the dialogs come with their own work.
