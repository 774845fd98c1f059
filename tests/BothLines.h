#pragma once
// The two lines a link test runs on: TCP on the loopback interface, and a
// pseudo-terminal opened as a serial port.

#include <gtest/gtest.h>

#include <string>

enum class Line { Tcp, Pty };

inline std::string LineName(const testing::TestParamInfo<Line>& info) { return info.param == Line::Tcp ? "Tcp" : "Pty"; }
