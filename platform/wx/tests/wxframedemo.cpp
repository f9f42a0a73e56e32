// wxframedemo: the frame layer's demonstration and end-to-end subject (see framedemo.h).
//
//     wxframedemo [--log FILE] [--screenshot FILE.png] [FILE...]
int main() { return 0; }
