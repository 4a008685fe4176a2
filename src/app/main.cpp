// The program entry; the player's start-up lives in src/player.
int main() { return 0; }
