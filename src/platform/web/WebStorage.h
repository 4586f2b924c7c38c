#pragma once
// Stored settings in the browser: the data dir is an IndexedDB-backed file system that the
// page loads before main. Each flush copies it to IndexedDB at once (the page queues a copy
// asked for while one is running, and copies again when the tab is hidden or closed).
namespace web {

void persistSettingsOnFlush();

}  // namespace web
