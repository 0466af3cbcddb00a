// A lower floor calling up: this must not link.
int high_value();
int reach_up() { return high_value(); }
