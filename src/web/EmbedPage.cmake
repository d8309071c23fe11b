# Writes the page's HTML into a C++ source as one raw string literal.
file(READ ${IN} page)
string(FIND "${page}" ")STATIONPAGE\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} holds the literal's closing delimiter")
endif()
file(WRITE ${OUT} "// Made by EmbedPage.cmake from page/station.html.\n#include \"web/WebPage.h\"\n\nconst std::string& StationPageHtml() {\n    static const std::string kPage = R\"STATIONPAGE(${page})STATIONPAGE\";\n    return kPage;\n}\n")
