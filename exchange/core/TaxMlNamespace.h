#pragma once
// The tax authority's taxML schema namespace: the default namespace and
// the schema location's namespace of every taxML request that names one.
// Requests take it from here and nowhere else.
namespace vpt {

inline constexpr char kTaxMlNamespace[] = "http://www.chinatax.gov.cn/dataspec/";
inline constexpr char kXmlSchemaInstanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

} // namespace vpt
