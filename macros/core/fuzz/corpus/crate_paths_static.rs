pub(in $crate::m) static CONFIG: $crate::Config = <$crate::Config as $crate::Make>::make();
