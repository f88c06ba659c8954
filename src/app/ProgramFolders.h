#pragma once

namespace folianto {

// The names the program's folders in the user's home are made of (its cache
// folder), and what it keeps there: the word positions of the volumes
// searched, so that a search after a restart need not build them again. The
// window and the command line call it alike and so share the cache.
void SetProgramFolders();

}
