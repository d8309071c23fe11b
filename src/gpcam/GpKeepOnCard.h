// Whether shots stay on the camera's card once the program has them on disk.
// The canon library captures to the card, so by default each shot's files
// are deleted from it when they are safely saved, as gphoto2 does unless it
// is given --keep; keeping them lets the card fill up. Previews never stay.
#pragma once

namespace gpcam {

void SetKeepOnCard(bool keep);
bool KeepOnCard();

}  // namespace gpcam
