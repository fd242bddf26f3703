#pragma once

#include "params/Parameter.h"

namespace qvr_midi
{

/** The value of a parameter as the remote application sees it: (value - min) / (max - min) in
    double precision; 0 when the value is unset, equals the minimum, lies outside the range or the
    range has no width. */
inline double normalised_remote_value(const Parameter& parameter)
{
    const int v = parameter.get_value();
    if (v == unset_value || v == parameter.min || parameter.max == parameter.min)
        return 0.0;
    const double x = (double)(v - parameter.min) / (double)(parameter.max - parameter.min);
    return x < 0.0 || x > 1.0 ? 0.0 : x;
}

} // namespace qvr_midi
