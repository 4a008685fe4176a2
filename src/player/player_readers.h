#pragma once
// The registration table of the player's stored classes. It lives with them, above the
// geometry, whose own table (and the framework's) it runs first.
void RegisterPlayerReaders();
