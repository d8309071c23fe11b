// Thrown by value, always as kExifOverrun, when reading a picture's Exif data
// would go beyond the bytes that are there (or the data is so damaged that
// reading it would not end).
#pragma once

enum ExifException { kExifOverrun = 0 };
