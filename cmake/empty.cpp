// Keeps a module buildable while it has no sources of its own yet.
