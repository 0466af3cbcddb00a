// Linked with one floor's objects and those beneath it: it links only if the floor calls
// nothing above itself.
int main() { return 0; }
