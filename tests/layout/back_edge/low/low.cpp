// Returns a constant and calls nothing, so it links alone.
int low_value() { return 1; }
