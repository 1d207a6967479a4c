// The shared object of one layer's library, linked whole and alone (see
// CMakeLists.txt); it adds nothing of its own.
