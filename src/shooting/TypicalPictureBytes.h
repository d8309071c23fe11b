// How large a picture of a model and a Size/Quality choice typically is,
// for a plan made before the first shot. Estimates: the picture's pixels
// at the bits per pixel these cameras' JPEG qualities give for an ordinary
// scene (superfine about 4.2, fine 2.4, normal 1.2), and a raw shot's
// .crw with its .thm at about 9.6 bits per pixel. A busy scene is larger.
#pragma once

// `model` is the camera link's model index (any other model counts as a
// G2), `sizeQuality` the index of the Size/Quality list; -1 for an index
// outside the list.
long long TypicalPictureBytes(int model, int sizeQuality);
