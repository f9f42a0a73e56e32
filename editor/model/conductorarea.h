// The area a wire, a bus or one of their segments takes on a device: each segment's line with the
// pen's margin and the texts it shows (its label). Neither has an area of its own as an item.
#pragma once

class drawenv;
class schitem;

// Invalidates the conductor's area on the device; 0 (nothing done) for any other item.
int invalidateConductor(drawenv* dev, schitem* item);
