// The source of the targets that build the shared precompiled headers
// (cmake/TervolenPch.cmake): they compile nothing else.
