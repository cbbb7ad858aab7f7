// Told after every write the store has committed. In the browser the data folder is a copy in
// memory of what IndexedDB keeps: the page copies it back after each commit (and when the tab is
// hidden), so a reload or a closed tab loses nothing. Elsewhere the file is the storage itself.
#pragma once

namespace engine::store {

void AfterCommit();

}  // namespace engine::store
