// Calls down for low_value(), gets 1 and returns 2.
int low_value();
int high_value() { return low_value() + 1; }
