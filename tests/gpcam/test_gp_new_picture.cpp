// Which picture is the shot's, from the card's listings before and after the
// release and what the camera library named.
#include <gtest/gtest.h>

#include "gpcam/GpNewPicture.h"

namespace {

using gpcam::GpCameraPath;

TEST(GpNewPictureTest, TheShotIsThePictureTheReleaseAdded) {
    const std::set<std::string> before = {"/DCIM/100CANON/IMG_0041.JPG",
                                          "/DCIM/100CANON/IMG_0042.JPG"};
    // Each case adds files to the same earlier listing. Where the name given by the library cannot
    // be used, the choice rests on what was added. A THM beside a CRW does not count as a second
    // picture, so CRW_0100.CRW is found, while two new JPEGs leave no single answer.
    struct Case {
        const char* name;
        std::set<std::string> added;
        GpCameraPath named;
        bool isNew;         // what was named can be taken as it is
        const char* found;  // else the picture taken instead, "" for none
    };
    const Case cases[] = {
        {"named right",
         {"/DCIM/100CANON/IMG_0043.JPG"},
         {"/DCIM/100CANON", "IMG_0043.JPG"},
         true,
         ""},
        {"an older one named",
         {"/DCIM/100CANON/IMG_0043.JPG"},
         {"/DCIM/100CANON", "IMG_0041.JPG"},
         false,
         "IMG_0043.JPG"},
        {"a raw shot in a new folder",
         {"/DCIM/101CANON/CRW_0100.CRW", "/DCIM/101CANON/CRW_0100.THM"},
         {"/DCIM/100CANON", "IMG_0042.JPG"},
         false,
         "CRW_0100.CRW"},
        {"nothing added", {}, {"", "*UNKNOWN*"}, false, ""},
        {"a thumbnail alone added", {"/DCIM/100CANON/CRW_0043.THM"}, {"", "*UNKNOWN*"}, false, ""},
        {"two added",
         {"/DCIM/100CANON/IMG_0043.JPG", "/DCIM/100CANON/IMG_0044.JPG"},
         {"/DCIM/100CANON", "IMG_0041.JPG"},
         false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::string> after = before;
        after.insert(c.added.begin(), c.added.end());
        // Being absent from the earlier listing is not enough: "*UNKNOWN*" with an empty folder is
        // absent too, yet must not pass as new.
        EXPECT_EQ(gpcam::IsNewPicture(before, c.named), c.isNew);
        // ChooseNewPicture is the fallback for a name that cannot be taken, so a good name ends
        // the case here.
        if (c.isNew) continue;
        const gpcam::GpPictureChoice choice = gpcam::ChooseNewPicture(before, after, c.named);
        EXPECT_EQ(choice.bFound, std::string(c.found) != "");
        if (choice.bFound) {
            EXPECT_EQ(choice.file.strName, c.found);
            // A replaced name must be told to the user, so the notice has to contain the picture
            // that was really taken.
            EXPECT_NE(choice.strNotice.find(std::string("The shot is ") + c.found),
                      std::string::npos)
                << choice.strNotice;
        } else {
            // With nothing found the error has to say that the card keeps its pictures.
            EXPECT_NE(choice.strError.find("nothing was saved for this shot, and every picture "
                                           "stays on the card."),
                      std::string::npos)
                << choice.strError;
        }
    }
}

}  // namespace
